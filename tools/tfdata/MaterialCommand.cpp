/*
 * Runs the material manager's import and export from the command line. Both commands run inside
 * GuardedCommand, which receives the TUsage thrown for bad arguments. Import parses its options,
 * checks that the material folder exists, takes the project's write lock, and then imports each
 * file on its own. A failure is reported and the remaining files still go on; the exit code is 1
 * if any file failed. Export drops an optional " <RTP>" mark from the name, resolves the name in
 * the project or runtime package, and writes the material to the output path.
 */
#include "MaterialCommand.h"

#include <charconv>
#include <filesystem>
#include <new>

#include "CommandGuard.h"
#include "MaterialImport.h"
#include "PlainMaterials.h"
#include "ProjectWriteLock.h"
#include "VireoBitmap.h"

namespace fs = std::filesystem;

const TCommandHelp kImportHelp = {
    "import PROYECTO CARPETA ARCHIVO...\n"
    "      [--as png|xyz] [--transparent ÍNDICE | --transparent-pixel X,Y]\n"
    "      [--quantize]",
    "importa como el Gestor de Archivos: mismas comprobaciones y mensajes,\n"
    "mismo nombre de destino; el color transparente pasa al índice 0 en las\n"
    "carpetas que lo piden; --quantize reduce a 256 colores las imágenes que\n"
    "no son de 8 bits; sale con 0 solo si se importaron todos los archivos"};
const TCommandHelp kExportHelp = {
    "export PROYECTO CARPETA NOMBRE SALIDA [--rtp DIR]",
    "escribe el material (el del proyecto, o el del paquete de ejecución) en\n"
    "SALIDA; la extensión de SALIDA elige el formato de las imágenes\n"
    "(bmp, png, xyz)"};

namespace {

// Thrown for command-line mistakes; Message is the text reported.
struct TUsage {
    std::string Message;
};

// Transparent is the palette index used when no pixel is given. PixelX and PixelY stay -1 unless
// --transparent-pixel is given. Folder holds the name MaterialFolderNamed returned.
struct TImportOptions {
    fs::path Project;
    std::string Folder;
    std::vector<fs::path> Files;
    TMaterialFormat Format = TMaterialFormat::Png;
    int Transparent = 0;
    int PixelX = -1, PixelY = -1;
    bool Quantize = false;
};

// Advances i past the value, so the caller's loop does not read the value as an argument; throws
// when the option is the last argument.
const std::string& valueAfter(const std::vector<std::string>& args, std::size_t& i)
{
    if (i + 1 >= args.size())
        throw TUsage{"falta el valor de " + args[i]};
    return args[++i];
}

int wholeNumber(const std::string& option, const std::string& text, int low, int high)
{
    int value = 0;
    // The whole text must be digits from_chars accepts, with no spaces or '+'; the range is
    // inclusive. Example: "12a" stops early and fails, and "256" for --transparent is out of
    // range.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw TUsage{option + ": \"" + text + "\" no es un número de " + std::to_string(low) +
                     " a " + std::to_string(high)};
    return value;
}

std::string folderOf(const std::string& given)
{
    const std::string folder = MaterialFolderNamed(given);
    // An empty result means the name matches no material folder.
    if (folder.empty())
        throw TUsage{"\"" + given + "\" no es una carpeta de materiales"};
    return folder;
}

fs::path folderPathOf(const fs::path& project, const std::string& folder)
{
    std::error_code ec;
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    if (!fs::is_directory(project / folder, ec))
        throw TUsage{(project / folder).string() + ": la carpeta no existe"};
    return project / folder;
}

TImportOptions parseImport(const std::vector<std::string>& args)
{
    TImportOptions o;
    std::vector<std::string> positional;
    bool transparentGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--as") {
            const std::string& v = valueAfter(args, i);
            if (v != "png" && v != "xyz")
                throw TUsage{"--as: use png o xyz"};
            o.Format = v == "xyz" ? TMaterialFormat::Xyz : TMaterialFormat::Png;
        } else if (a == "--transparent" || a == "--transparent-pixel") {
            // --transparent and --transparent-pixel are mutually exclusive, and each may appear
            // only once.
            if (transparentGiven)
                throw TUsage{"indique solo un color transparente"};
            transparentGiven = true;
            const std::string& v = valueAfter(args, i);
            if (a == "--transparent") {
                o.Transparent = wholeNumber(a, v, 0, 255);
            } else {
                const std::size_t comma = v.find(',');
                if (comma == std::string::npos)
                    throw TUsage{"--transparent-pixel: use X,Y"};
                // Pixel coordinates are checked here only against VireoMaxSide; the real picture
                // bounds are checked in transparentIndex.
                o.PixelX = wholeNumber(a, v.substr(0, comma), 0, VireoMaxSide);
                o.PixelY = wholeNumber(a, v.substr(comma + 1), 0, VireoMaxSide);
            }
        } else if (a == "--quantize") {
            o.Quantize = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw TUsage{"opción desconocida \"" + a + "\""};
        } else {
            positional.push_back(a);
        }
    }
    // Options may appear anywhere; the positional arguments in order give the project, the folder
    // and one or more files.
    if (positional.size() < 3)
        throw TUsage{"la orden import necesita PROYECTO CARPETA y al menos un ARCHIVO"};
    o.Project = positional[0];
    o.Folder = folderOf(positional[1]);
    o.Files.assign(positional.begin() + 2, positional.end());
    return o;
}

// The transparent index chosen on the command line, for this picture.
int transparentIndex(const TImportOptions& o, const TVireoBitmap& picture)
{
    // A negative PixelX means no pixel was given, so the index from --transparent is used (0 by
    // default). Example: --transparent-pixel 3,4 on a 2-pixel-wide picture throws.
    if (o.PixelX < 0)
        return o.Transparent;
    if (o.PixelX >= picture.Width() || o.PixelY >= picture.Height())
        throw EMaterialError("el punto " + std::to_string(o.PixelX) + "," +
                             std::to_string(o.PixelY) + " queda fuera de la imagen");
    return picture.PixelIndex(o.PixelX, o.PixelY);
}

// One file, as the dialog does it; true when it was imported.
bool importOne(const TImportOptions& o, const fs::path& folderPath, const fs::path& file,
               std::ostream& err)
{
    try {
        fs::path target;
        // Media folders go through ImportMediaFile with no picture handling. Pictures are
        // prepared, have their transparent colour moved to index 0 only when AsksTransparent is
        // set, and are then saved.
        if (IsMediaFolder(o.Folder)) {
            target = ImportMediaFile(file, folderPath, o.Folder);
        } else {
            TPictureImport import =
                PreparePictureImport(file, folderPath, o.Folder, o.Format, o.Quantize);
            if (import.AsksTransparent)
                SwapTransparentIndex(import.Picture, transparentIndex(o, import.Picture));
            SavePictureImport(import);
            target = import.Target;
        }
        // A warning is given when another file hides the imported one; the import still counts as
        // done.
        if (const fs::path hiding = HidingMaterialFile(target, o.Folder); !hiding.empty())
            err << "tfdata: aviso: " << HiddenMaterialMessage(target, hiding) << "\n";
        return true;
    } catch (const EMaterialColours& e) {
        err << "tfdata: " << file.string() << ": " << e.what()
            << " (--quantize reduce a 256 colores)\n";
    } catch (const std::bad_alloc&) {
        err << "tfdata: " << file.string() << ": memoria insuficiente\n";
    } catch (const std::exception& e) {
        err << "tfdata: " << file.string() << ": " << e.what() << "\n";
    }
    return false;
}

} // namespace

int RunImportCommand(const std::vector<std::string>& args, std::ostream& err)
{
    return GuardedCommand<TUsage>(err, [&] {
        const TImportOptions o = parseImport(args);
        // The folder is checked before the lock is taken, so a wrong folder fails without locking.
        // The lock lives until the lambda returns and covers every file.
        const fs::path folderPath = folderPathOf(o.Project, o.Folder);
        const TProjectWriteLock lock = TProjectWriteLock::ForProject(o.Project, err);
        int failed = 0;
        for (const fs::path& file : o.Files)
            failed += importOne(o, folderPath, file, err) ? 0 : 1;
        // One failed file among many still makes the exit code 1.
        return failed == 0 ? 0 : 1;
    });
}

int RunExportCommand(const std::vector<std::string>& args, std::ostream& err)
{
    return GuardedCommand<TUsage>(err, [&] {
        std::vector<std::string> positional;
        fs::path package;
        bool packageGiven = false;
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--rtp") {
                package = valueAfter(args, i);
                packageGiven = true;
            } else if (args[i].size() > 1 && args[i][0] == '-') {
                throw TUsage{"opción desconocida \"" + args[i] + "\""};
            } else {
                positional.push_back(args[i]);
            }
        }
        if (positional.size() != 4)
            throw TUsage{"la orden export necesita PROYECTO CARPETA NOMBRE SALIDA"};
        const fs::path project = positional[0];
        const std::string folder = folderOf(positional[1]);
        // Example: "Hero <RTP>" becomes "Hero". A name that is exactly " <RTP>" is left unchanged
        // because the name must be longer than the mark.
        std::string name = positional[2];
        // A name copied from the manager's list may still carry the package mark.
        if (const std::string mark = " <RTP>"; name.size() > mark.size() && name.ends_with(mark))
            name.resize(name.size() - mark.size());
        // Without --rtp, the installed runtime package is used for resolving the name.
        if (!packageGiven)
            package = InstalledRuntimePackage();
        const fs::path file = ResolveMaterialPath(project, package, folder, name);
        if (file.empty())
            throw TUsage{"no hay ningún material \"" + name + "\" en " + folder};
        ExportMaterial(file, folder, positional[3]);
        return 0;
    });
}
