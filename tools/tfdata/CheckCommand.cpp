/*
 * Checks a project for problems and prints one tab-separated row per problem. The project is
 * loaded, a reference index is built with unreadable-line detection on, and CheckProject is given
 * a lookup that looks for a material in the project first and then in the runtime package. The
 * exit status is 1 if any row is an error or if writing failed; warnings alone give 0.
 */
#include "CheckCommand.h"

#include "PlainMaterials.h"
#include "ProjectCheck.h"
#include "ProjectFiles.h"

namespace fs = std::filesystem;

const TCommandHelp kCheckHelp = {
    "check CARPETA [--rtp DIR]",
    "comprueba el proyecto: una fila por problema, \"error|warning<TAB>dónde\n"
    "<TAB>mensaje\": referencias a registros, mapas, eventos o materiales que no\n"
    "existen, líneas que no se pueden leer (errores); interruptores y variables\n"
    "que solo se consultan o solo se cambian, eventos comunes que nada inicia,\n"
    "mapas a los que nada lleva (avisos). Los materiales se buscan en el\n"
    "proyecto y luego en el paquete de ejecución (--rtp, si no el que usa el\n"
    "editor). Sale con 0 si no hay ningún error y con 1 si lo hay"};

namespace {

struct TCheckOptions {
    fs::path Project;
    std::string RuntimePackage;
};

TCheckOptions parseOptions(const std::vector<std::string>& args)
{
    TCheckOptions o;
    std::vector<std::string> positional;
    bool rtpGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--rtp") {
            if (i + 1 >= args.size())
                throw TToolFailure{"falta el valor de --rtp"};
            o.RuntimePackage = args[++i];
            rtpGiven = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw TToolFailure{"opción desconocida \"" + a + "\""};
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 1)
        throw TToolFailure{"la orden check necesita la CARPETA del proyecto"};
    o.Project = positional[0];
    std::error_code ec;
    // Only a folder given with --rtp is tested; the package from InstalledRuntimePackage is taken
    // as it is.
    if (rtpGiven && !fs::is_directory(o.RuntimePackage, ec))
        throw TToolFailure{o.RuntimePackage + ": no es una carpeta"};
    if (!rtpGiven)
        o.RuntimePackage = InstalledRuntimePackage();
    return o;
}

int run(const TCheckOptions& o, std::ostream& out)
{
    TProjectFiles project;
    project.Load(o.Project);
    TReferenceIndex index;
    TIndexOptions options;
    // Asks the index to look for lines that cannot be read, which the help lists among the errors.
    options.FindBadLines = true;
    index.Build(project.DataBase, project.Tree, project.SavedMaps(), options);
    const fs::path rtp = o.RuntimePackage;
    // A material counts as present if either folder has it; because || stops early, the package is
    // searched only when the project lacks the material.
    auto exists = [&](const std::string& folder, const std::string& name) {
        return PlainMaterialExists(o.Project, folder, name) ||
               PlainMaterialExists(rtp, folder, name);
    };
    bool anyError = false;
    for (const TProblem& p : CheckProject(index, project.DataBase, project.Tree, exists)) {
        out << (p.Error ? "error" : "warning") << '\t' << p.Where << '\t' << p.Message << '\n';
        anyError = anyError || p.Error;
    }
    // The stream is flushed before its state is tested, so a failed buffered write still yields
    // status 1.
    out.flush();
    return anyError || !out ? 1 : 0;
}

} // namespace

int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return RunToolCommand(err, [&] { return run(parseOptions(args), out); });
}
