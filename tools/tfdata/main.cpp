// tfdata: dumps project files (maps, the map tree, the database) as JSON and builds them back.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "AtomicFile.h"
#include "CommandHelp.h"
#include "FileKinds.h"
#include "HeroesCommand.h"
#include "ProjectWriteLock.h"
#include "RecordJson.h"
#include "VudError.h"
#ifdef TF_TFDATA_PAINT
#include "PaintCommand.h"
#include "RenderCommand.h"
#endif
#ifdef TF_TFDATA_PACK
#include "PackCommand.h"
#endif
#ifdef TF_TFDATA_ANIMATION
#include "AnimationCommand.h"
#endif
#ifdef TF_TFDATA_MATERIAL
#include "MaterialCommand.h"
#endif
#ifdef TF_TFDATA_SCRIPT
#include "CheckCommand.h"
#include "FindCommand.h"
#include "ScriptCommand.h"
#include "UsesCommand.h"
#endif
#ifdef TF_TFDATA_WEB
#include "WebCommand.h"
#endif

namespace fs = std::filesystem;

namespace {

// Far above any project file the editor writes; more is refused before it is read.
constexpr uint64_t kMaxFileSize = uint64_t(512) << 20;
// JSON values cost far more memory than the text: keep builds bounded.
constexpr uint64_t kMaxJsonSize = uint64_t(64) << 20;

// The four built-in commands, printed first in the help; their names and argument counts must
// match the table in main.
const TCommandHelp kCoreHelp[] = {
    {"dump ARCHIVO", "muestra el archivo como JSON en la salida estándar"},
    {"build JSON SALIDA", "escribe el archivo descrito por el JSON (sin contar guardados)"},
    {"resave ENTRADA SALIDA", "carga y guarda como el editor (SaveCount sube en uno)"},
    {"validate ARCHIVO", "carga estricta: sale con 0 si el archivo está bien"},
};
// Printed after every other command and just before kHelpFoot.
const TCommandHelp kHelpHelp = {"--help", "muestra esta ayuda"};

const char* kHelpHead = "Uso: tfdata ORDEN ARGUMENTOS\n"
                        "\n"
                        "Órdenes:\n";
const char* kHelpFoot =
    "\n"
    "Archivos: MapNNNN.lmu (VudMapUnit), TFPLAY.lmt (VudMapTree) y TFPLAY.ldb (VudDataBase)\n"
    "cuando está disponible. El tipo se reconoce por el nombre de formato del archivo.\n"
    "Los textos se muestran en Unicode; en el archivo se guardan en Windows-1252.\n"
    "Sale con 0 si todo va bien y con 1 y un mensaje en la salida de errores si no.\n";

// Error message thrown by the helpers below. It carries the file name as a prefix, and main prints
// it after "tfdata: " and exits with 1; it is not a std::exception.
struct Failure {
    std::string Message;
};

// Reads the whole file, refusing anything over kMaxFileSize. It picks the document kind from the
// format name inside the bytes, then does a strict load. Each way to fail becomes a Failure naming
// the file: no format name, unknown format, a load error, or leftover bytes (a file with 3 extra
// bytes gives "3 bytes de más al final del archivo").
std::unique_ptr<TFileDoc> loadDoc(const fs::path& file)
{
    const auto bytes = ReadWholeFile(file, kMaxFileSize);
    std::string format;
    try {
        format = ReadFormatName(bytes);
    } catch (const EVudError&) {
        throw Failure{file.string() +
                      ": no es un archivo de proyecto (falta el nombre de formato)"};
    }
    // FindFileKind gives null for a name it does not know, so the name is shown back to the user.
    const TFileKind* kind = FindFileKind(format);
    if (!kind)
        throw Failure{file.string() + ": formato desconocido \"" + format + "\""};
    auto doc = kind->Make();
    TReader r(bytes);
    try {
        doc->Load(r);
    } catch (const EVudError& e) {
        throw Failure{file.string() + ": archivo " + format + " dañado o truncado (" + e.what() +
                      ")"};
    }
    // The editor would ignore them, but a sound file ends where its content ends.
    if (!r.AtEnd())
        throw Failure{file.string() + ": " + std::to_string(r.Remaining()) +
                      " bytes de más al final del archivo " + format};
    return doc;
}

// The JSON file's bytes are copied into the string unchanged; the smaller cap applies because
// parsing multiplies memory use.
std::string readText(const fs::path& file)
{
    const auto bytes = ReadWholeFile(file, kMaxJsonSize);
    return std::string(bytes.begin(), bytes.end());
}

// The JSON goes to stdout as raw bytes; exit 1 if the final flush fails, so a broken output does
// not pass as success.
int dump(const fs::path& file)
{
    const std::string text = loadDoc(file)->ToJson().Dump();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The write lock on the output is taken before anything is read and held until return. The JSON
// must be an object with a string "Format"; a non-object gives the same "falta Format" message.
// The save count is left as the JSON gives it.
int build(const fs::path& jsonFile, const fs::path& out)
{
    const TProjectWriteLock lock = TProjectWriteLock::ForFile(out, std::cerr);
    Json j;
    try {
        j = Json::Parse(readText(jsonFile));
    } catch (const JsonError& e) {
        throw Failure{jsonFile.string() + ": " + e.what()};
    }
    const Json* format = j.IsObject() ? j.Find("Format") : nullptr;
    if (!format || !format->IsString())
        throw Failure{jsonFile.string() + ": falta \"Format\" (el nombre de formato del archivo)"};
    const TFileKind* kind = FindFileKind(format->AsString());
    if (!kind)
        throw Failure{jsonFile.string() + ": formato desconocido \"" + format->AsString() + "\""};
    auto doc = kind->Make();
    try {
        doc->FromJson(j);
    } catch (const EBuildError& e) {
        throw Failure{jsonFile.string() + ": " + e.what()};
    }
    // Reached only after the document was fully built from the JSON, so any earlier failure leaves
    // the output untouched by this function.
    SaveFileAtomic(out, doc->Save());
    return 0;
}

// Same lock as build; the input goes through the same strict load as validate.
int resave(const fs::path& in, const fs::path& out)
{
    const TProjectWriteLock lock = TProjectWriteLock::ForFile(out, std::cerr);
    auto doc = loadDoc(in);
    // Counted before Save so the written file carries the raised count, as the editor would write
    // it.
    doc->CountSave();
    SaveFileAtomic(out, doc->Save());
    return 0;
}

// The loaded document is dropped at once; only whether loadDoc throws matters.
int validate(const fs::path& file)
{
    loadDoc(file);
    std::printf("%s: correcto\n", file.string().c_str());
    return 0;
}

// Always returns 1, so callers can return its result directly as the exit code.
int usage(const std::string& why)
{
    std::fprintf(stderr, "tfdata: %s\n%s", why.c_str(),
                 "Escriba \"tfdata --help\" para ver las órdenes.\n");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // argv[0] is left out, so args[0] is the command and args[1] onward are its arguments.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage("falta la orden");
    const std::string& cmd = args[0];
    // Three spellings of help are accepted, all exiting with 0.
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        // Every command in the list, then what applies to them all.
        std::string text = kHelpHead;
        for (const TCommandHelp& h : kCoreHelp)
            text += FormatCommandHelp(h);
        text += FormatCommandHelp(kHeroesHelp);
#ifdef TF_TFDATA_PAINT
        text += FormatCommandHelp(kPaintHelp);
        text += FormatCommandHelp(kRenderHelp);
#endif
#ifdef TF_TFDATA_ANIMATION
        text += FormatCommandHelp(kAnimationHelp);
#endif
#ifdef TF_TFDATA_PACK
        text += FormatCommandHelp(kPackHelp);
#endif
#ifdef TF_TFDATA_SCRIPT
        text += FormatCommandHelp(kScriptHelp);
        text += FormatCommandHelp(kUsesHelp);
        text += FormatCommandHelp(kFindHelp);
        text += FormatCommandHelp(kCheckHelp);
#endif
#ifdef TF_TFDATA_WEB
        text += FormatCommandHelp(kWebHelp);
#endif
#ifdef TF_TFDATA_MATERIAL
        text += FormatCommandHelp(kImportHelp);
        text += FormatCommandHelp(kExportHelp);
#endif
        text += FormatCommandHelp(kHelpHelp);
        text += kHelpFoot;
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    // Sub-commands get only the arguments after their name and return their own exit code; they
    // are dispatched before the core table and outside its try block.
    if (cmd == "heroes")
        return RunHeroesCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
#ifdef TF_TFDATA_PAINT
    if (cmd == "paint")
        return RunPaintCommand({args.begin() + 1, args.end()}, std::cerr);
    if (cmd == "render")
        return RunRenderCommand({args.begin() + 1, args.end()}, std::cerr);
#endif
#ifdef TF_TFDATA_ANIMATION
    if (cmd == "animation")
        return RunAnimationCommand({args.begin() + 1, args.end()}, std::cerr);
#endif
#ifdef TF_TFDATA_SCRIPT
    if (cmd == "script")
        return RunScriptCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (cmd == "uses")
        return RunUsesCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (cmd == "find")
        return RunFindCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (cmd == "check")
        return RunCheckCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
#endif
#ifdef TF_TFDATA_WEB
    if (cmd == "web")
        return RunWebCommand({args.begin() + 1, args.end()}, std::cerr);
#endif
#ifdef TF_TFDATA_MATERIAL
    if (cmd == "import")
        return RunImportCommand({args.begin() + 1, args.end()}, std::cerr);
    if (cmd == "export")
        return RunExportCommand({args.begin() + 1, args.end()}, std::cerr);
#endif
#ifdef TF_TFDATA_PACK
    // Unlike the others, pack also receives the raw argc and argv.
    if (cmd == "pack")
        return RunPackCommand(argc, argv, {args.begin() + 1, args.end()}, std::cerr);
#endif
    // Each core command with its exact argument count, checked before anything is opened.
    const struct {
        const char* name;
        size_t argc;
    } commands[] = {{"dump", 1}, {"build", 2}, {"resave", 2}, {"validate", 1}};
    for (const auto& c : commands) {
        if (cmd != c.name)
            continue;
        // Example: "tfdata build a.json" gives args.size() of 2, not 2 + 1, so usage reports
        // "necesita 2 argumentos" and exits with 1.
        if (args.size() != c.argc + 1)
            return usage("la orden " + cmd + " necesita " + std::to_string(c.argc) +
                         (c.argc == 1 ? " argumento" : " argumentos"));
        try {
            if (cmd == "dump")
                return dump(args[1]);
            if (cmd == "build")
                return build(args[1], args[2]);
            if (cmd == "resave")
                return resave(args[1], args[2]);
            // Only validate is left once the three names above did not match.
            return validate(args[1]);
        } catch (const Failure& f) {
            std::fprintf(stderr, "tfdata: %s\n", f.Message.c_str());
        } catch (const EVudError& e) {
            std::fprintf(stderr, "tfdata: %s\n", e.what());
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "tfdata: memoria insuficiente\n");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tfdata: %s\n", e.what());
        }
        // Reached only after one of the handlers above printed its message.
        return 1;
    }
    // The command matched neither a sub-command nor a core table entry.
    return usage("orden desconocida \"" + cmd + "\"");
}
