/*
 * Runs the project-wide text search from the command line. The arguments become a TFindOptions,
 * the project is loaded, and FindInProject returns every hit together with the IDs of maps it
 * could not read. Each hit is printed as one tab-separated row whose span starts are shifted by
 * the hit's ShownAt, and ReportUnreadMaps gives the exit status.
 */
#include "FindCommand.h"

#include "LD_Map.h"
#include "ProjectFiles.h"
#include "ProjectFind.h"

namespace fs = std::filesystem;

const TCommandHelp kFindHelp = {
    "find CARPETA TEXTO [--regex] [--case] [--word] [--map ID]",
    "busca el texto en mensajes, elecciones, comentarios, nombres y archivos\n"
    "que nombran los eventos, y en los nombres de mapas, eventos y registros;\n"
    "--regex: TEXTO es una expresión regular; --case: distingue mayúsculas;\n"
    "--word: solo palabras enteras; --map: solo los eventos de ese mapa. Una\n"
    "fila por texto: \"LUGAR<TAB>LÍNEA<TAB>texto<TAB>INICIO+LARGO,...\" (línea 0:\n"
    "un nombre; las posiciones, en caracteres del texto); un TEXTO que empieza\n"
    "por \"-\" va tras \"--\"; sale con 0 también si no encuentra nada"};

namespace {

struct TFindArgs {
    fs::path Project;
    TFindOptions Options;
};

TFindArgs parseArgs(const std::vector<std::string>& args)
{
    TFindArgs o;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--regex")
            o.Options.Regex = true;
        else if (a == "--case")
            o.Options.MatchCase = true;
        else if (a == "--word")
            o.Options.WholeWord = true;
        else if (a == "--map" && i + 1 < args.size())
            o.Options.OnlyMap = ParsePositiveID(a, args[++i]);
        else if (a == "--map")
            throw TToolFailure{"falta el valor de --map"};
        else if (a == "--") // what follows is not an option, even when it starts with "-"
            for (++i; i < args.size(); ++i)
                positional.push_back(args[i]);
        else if (a.size() > 1 && a[0] == '-')
            throw TToolFailure{"opción desconocida \"" + a + "\""};
        else
            positional.push_back(a);
    }
    // Exactly two are needed: a third word, or a missing TEXTO, is a usage error.
    if (positional.size() != 2)
        throw TToolFailure{"la orden find necesita la CARPETA del proyecto y el TEXTO"};
    o.Project = positional[0];
    o.Options.Text = positional[1];
    return o;
}

int run(const TFindArgs& o, std::ostream& out, std::ostream& err)
{
    TProjectFiles project;
    project.Load(o.Project);
    std::vector<int32_t> unread;
    std::vector<TFindHit> hits;
    try {
        hits =
            FindInProject(project.DataBase, project.Tree, project.SavedMaps(), o.Options, &unread);
    } catch (const EFindPattern& e) {
        throw TToolFailure{e.what()};
    }
    for (const TFindHit& h : hits) {
        out << FindPlaceText(h) << '\t' << h.Where.Line << '\t' << h.Where.Text << '\t';
        for (size_t i = 0; i < h.Spans.size(); ++i)
            out << (i ? "," : "") << h.ShownAt + h.Spans[i].Start << '+' << h.Spans[i].Length;
        out << '\n';
    }
    return ReportUnreadMaps(project, unread, out, err);
}

} // namespace

int RunFindCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return RunToolCommand(err, [&] { return run(parseArgs(args), out, err); });
}
