// The database window over a database of 5,000 records in every list: opening it on a list page,
// filling another page (the tab change builds the page and its record list), and narrowing a
// list with the filter box. Runs headless.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>

#include "DataBase.h"
#include "DataBaseForm.h"

namespace {

TVudDataBase& bigDataBase()
{
    // Created once and kept for the whole run. Each of the thirteen lists gets ids 1 to 5000 named
    // stem plus id, for example "Estado4999".
    static TVudDataBase* db = [] {
        auto* d = new TVudDataBase;
        d->Reset();
        auto fill = [](TCatalog& list, const char* stem) {
            for (int id = 1; id <= 5000; ++id)
                list.Obtain(id)->Name = stem + std::to_string(id);
        };
        fill(d->Players(), "Heroe");
        fill(d->Skills(), "Habilidad");
        fill(d->Items(), "Objeto");
        fill(d->Monsters(), "Enemigo");
        fill(d->MonGroups(), "Grupo");
        fill(d->Attribs(), "Atrib");
        fill(d->Statuses(), "Estado");
        fill(d->Animations(), "Anim");
        fill(d->Grounds(), "Terreno");
        fill(d->ChipSets(), "Chips");
        fill(d->CommonEvents(), "Comun");
        fill(d->Switches(), "Int");
        fill(d->Variables(), "Var");
        return d;
    }();
    return *db;
}

// The folder handed to every window.
const std::filesystem::path kFolder = std::filesystem::temp_directory_path() / "bench-dbwindow";

// The remembered tab is set before construction, so the window opens on the page given by the
// argument. show and processEvents let its queued work run, and render forces a full paint.
void BM_OpenWindow(benchmark::State& state)
{
    TVudDataBase& db = bigDataBase();
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        TFormDataBase::SetRememberedTab(int(state.range(0)));
        TFormDataBase form(nullptr, db, kFolder);
        form.show();
        QApplication::processEvents();
        form.render(&target);
        benchmark::DoNotOptimize(target.constBits());
        // Destroyed without closing: closing reloads the file, which is not part of opening.
    }
}
BENCHMARK(BM_OpenWindow)
    ->Arg(TFormDataBase::tabAttributes)
    ->Arg(TFormDataBase::tabChipSets)
    ->Arg(TFormDataBase::tabVocabulary)
    ->Arg(TFormDataBase::tabSystem)
    ->Arg(TFormDataBase::tabCommonEvents)
    ->Unit(benchmark::kMillisecond);

// The window is built once, untimed. Alternating between two tabs makes every iteration switch
// pages and fill a page's record list again.
void BM_FillPage(benchmark::State& state)
{
    TVudDataBase& db = bigDataBase();
    TFormDataBase::SetRememberedTab(TFormDataBase::tabAttributes);
    TFormDataBase form(nullptr, db, kFolder);
    form.show();
    QApplication::processEvents();
    QImage target(form.size(), QImage::Format_ARGB32_Premultiplied);
    bool flip = false;
    for (auto _ : state) {
        form.SelectTab(flip ? TFormDataBase::tabAttributes : TFormDataBase::tabConditions);
        form.render(&target);
        flip = !flip;
    }
}
BENCHMARK(BM_FillPage)->Unit(benchmark::kMillisecond);

// Among the names Estado1 to Estado5000, "Estado4" is found in 1 + 10 + 100 + 1000 = 1111 names
// and "Estado49" in 1 + 10 + 100 = 111.
void BM_FilterTyping(benchmark::State& state)
{
    TVudDataBase& db = bigDataBase();
    TFormDataBase::SetRememberedTab(TFormDataBase::tabConditions);
    TFormDataBase form(nullptr, db, kFolder);
    form.show();
    QApplication::processEvents();
    // The Conditions page is taken to be a list page here.
    auto* page = qobject_cast<TFormDataListPage*>(form.Page());
    QImage target(form.size(), QImage::Format_ARGB32_Premultiplied);
    bool flip = false;
    for (auto _ : state) {
        // One key typed and taken back: each narrows or widens all 5,000 rows.
        page->FilterBox()->setText(flip ? QStringLiteral("Estado49") : QStringLiteral("Estado4"));
        // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand to run the
        // filter the way typing would.
        emit page->FilterBox()->textEdited(page->FilterBox()->text());
        form.render(&target);
        flip = !flip;
    }
}
BENCHMARK(BM_FilterTyping)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps any value already set. It must be set before QApplication is
    // created so that the run needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
