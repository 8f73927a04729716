/*
 * Implements the web command. It parses the project, the destination and an optional RTP folder
 * into a TWebExportJob, then adds the runtime folder found next to the running program. It runs
 * ExportWebGame and writes the missing materials, the music it could not convert and a summary to
 * err. Argument problems are thrown as TArgFailure. RunWebCommand catches them, along with
 * allocation failures and other standard exceptions, and returns 1.
 */
#include "WebCommand.h"

#include "BoundedRead.h"
#include "WebExport.h"

#include <new>

namespace fs = std::filesystem;

const TCommandHelp kWebHelp = {
    "web PROYECTO DESTINO [--rtp CARPETA]",
    "crea en la carpeta DESTINO el juego para navegador: index.html,\n"
    "TFPLAY.js, TFPLAY.wasm y game.data (los archivos del proyecto y sus\n"
    "materiales, y la música MIDI convertida a Ogg Vorbis); con --rtp,\n"
    "los materiales que usa y sólo tiene el RTP de CARPETA; los\n"
    "materiales que faltan se nombran"};

namespace {
struct TArgFailure {
    std::string Message;
};

TWebExportJob parseOptions(const std::vector<std::string>& args)
{
    TWebExportJob o;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--rtp") {
            if (i + 1 == args.size())
                throw TArgFailure{"--rtp necesita la CARPETA del RTP"};
            o.RuntimePackage = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            throw TArgFailure{"opción desconocida \"" + args[i] + "\""};
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2)
        throw TArgFailure{"la orden web necesita PROYECTO y DESTINO"};
    o.Project = positional[0];
    // The destination is made absolute and normalized. A trailing separator leaves an empty file
    // name, so "out/" run in /work ends up as the folder /work/out itself.
    o.Destination = fs::absolute(positional[1]).lexically_normal();
    if (o.Destination.filename().empty())
        o.Destination = o.Destination.parent_path();
    std::error_code ec;
    // The RTP path is checked as a folder here, before any export work starts.
    if (!o.RuntimePackage.empty() && !fs::is_directory(o.RuntimePackage, ec))
        throw TArgFailure{o.RuntimePackage.string() + ": no es una carpeta"};
    return o;
}

// The browser run time lies in the program folder's web/, beside tfdata.
fs::path runtimeFolder()
{
    std::error_code ec;
    // On Linux, /proc/self/exe links to the running program. If the link cannot be read, the
    // runtime folder is an empty path.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path() / "web";
}

int run(TWebExportJob job, std::ostream& err)
{
    job.RuntimeFolder = runtimeFolder();
    const TWebExportResult r = ExportWebGame(job);
    for (const std::string& m : r.Missing)
        err << "tfdata: falta el material " << m << "\n";
    for (const std::string& m : r.Unrendered)
        err << "tfdata: no se puede convertir la música " << m << "; sonará sin ella\n";
    err << "Juego para navegador creado en " << job.Destination.string() << " (" << r.Files
        << " archivos, " << ByteSizeText(r.DataSize) << " de datos)";
    // Missing materials only change the summary; the export still returns 0.
    if (r.Missing.size() == 1)
        err << "; falta 1 material";
    else if (!r.Missing.empty())
        err << "; faltan " << r.Missing.size() << " materiales";
    err << ".\n";
    return 0;
}
} // namespace

int RunWebCommand(const std::vector<std::string>& args, std::ostream& err)
{
    try {
        return run(parseOptions(args), err);
    } catch (const TArgFailure& f) {
        err << "tfdata: " << f.Message << "\n";
    } catch (const std::bad_alloc&) {
        err << "tfdata: memoria insuficiente\n";
    } catch (const std::exception& e) {
        err << "tfdata: " << e.what() << "\n";
    }
    return 1;
}
