#include "UsesCommand.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "AtomicFile.h"
#include "ScriptWords.h"
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "RecordUses.h"
#include "VudError.h"

namespace fs = std::filesystem;

const TCommandHelp kUsesHelp = {
    "uses CARPETA --switch ID | --variable ID",
    "lista dónde se lee o cambia ese interruptor o variable: una fila por\n"
    "uso, \"MAPA|common|troop<TAB>ID<TAB>PÁGINA<TAB>LÍNEA<TAB>texto\" (línea 0:\n"
    "condición de la página o interruptor del evento común; página 0:\n"
    "evento común); sale con 0 también si no hay ningún uso"};

namespace {

constexpr uint64_t kMaxFileSize = uint64_t(512) << 20;

struct TUsesFailure {
    std::string Message;
};

struct TUsesOptions {
    fs::path Project;
    TParamKind Kind = TParamKind::Unused;
    int32_t ID = 0;
};

int32_t parseID(const std::string& option, const std::string& text)
{
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        std::stol(text) == 0)
        throw TUsesFailure{option + " necesita un número entero positivo y no \"" + text + "\""};
    return int32_t(std::stol(text));
}

TUsesOptions parseOptions(const std::vector<std::string>& args)
{
    TUsesOptions o;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--switch" || a == "--variable") {
            if (i + 1 >= args.size())
                throw TUsesFailure{"falta el valor de " + a};
            if (o.Kind != TParamKind::Unused)
                throw TUsesFailure{"indique solo uno de --switch y --variable"};
            o.Kind = a == "--switch" ? TParamKind::Switch : TParamKind::Variable;
            o.ID = parseID(a, args[++i]);
        } else if (a.size() > 1 && a[0] == '-') {
            throw TUsesFailure{"opción desconocida \"" + a + "\""};
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 1)
        throw TUsesFailure{"la orden uses necesita la CARPETA del proyecto"};
    if (o.Kind == TParamKind::Unused)
        throw TUsesFailure{"indique --switch ID o --variable ID"};
    o.Project = positional[0];
    return o;
}

template <class Load>
void loadFile(const fs::path& file, const char* what, Load load)
{
    const auto bytes = ReadWholeFile(file, kMaxFileSize);
    TReader r(bytes);
    try {
        load(r);
    } catch (const EVudError& e) {
        throw TUsesFailure{file.string() + ": " + what + " dañado o ilegible (" + e.what() + ")"};
    }
}

std::string utf8(const std::string& cp1252)
{
    std::string out;
    AppendCp1252AsUtf8(out, cp1252);
    return out;
}

std::string placeColumn(const TRecordUse& use)
{
    switch (use.Place) {
    case TRecordUse::TPlace::Common:
        return "common";
    case TRecordUse::TPlace::Troop:
        return "troop";
    default:
        return use.MapName.empty() ? MapFileName(use.MapID) : utf8(use.MapName);
    }
}

int run(const TUsesOptions& o, std::ostream& out, std::ostream& err)
{
    std::error_code ec;
    if (!fs::is_directory(o.Project, ec))
        throw TUsesFailure{o.Project.string() + ": no es una carpeta"};
    const fs::path dbFile = o.Project / TVudDataBase::FileName;
    const fs::path treeFile = o.Project / kMapTreeFileName;
    if (!fs::is_regular_file(dbFile, ec) || !fs::is_regular_file(treeFile, ec))
        throw TUsesFailure{o.Project.string() + ": no es un proyecto (faltan " + TVudDataBase::FileName + " o " +
                           kMapTreeFileName + ")"};
    TVudDataBase db;
    loadFile(dbFile, "base de datos", [&](TReader& r) { db.LoadFromStream(r); });
    TVudMapTree tree;
    loadFile(treeFile, "árbol de mapas", [&](TReader& r) { tree.LoadTreeFromStream(r); });

    std::vector<int32_t> unread;
    // The project as saved: work copies belong to a running editor.
    auto load = [&](int32_t id, TVudMap& map) -> const TVudMap* {
        return LoadProjectMap(o.Project, {}, tree, id, map) ? &map : nullptr;
    };
    for (const TRecordUse& use : FindRecordUses(db, tree, load, o.Kind, o.ID, &unread))
        out << placeColumn(use) << '\t' << use.OwnerID << '\t' << use.Page << '\t' << use.Line << '\t' << use.Text
            << '\n';
    out.flush();
    for (int32_t id : unread)
        err << "tfdata: " << (o.Project / MapFileName(id)).string() << ": no se pudo leer el mapa; no se buscó en él\n";
    return (out && unread.empty()) ? 0 : 1;
}

} // namespace

int RunUsesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        return run(parseOptions(args), out, err);
    } catch (const TUsesFailure& f) {
        err << "tfdata: " << f.Message << "\n";
    } catch (const EVudError& e) {
        err << "tfdata: " << e.what() << "\n";
    } catch (const std::bad_alloc&) {
        err << "tfdata: memoria insuficiente\n";
    } catch (const std::exception& e) {
        err << "tfdata: " << e.what() << "\n";
    }
    return 1;
}
