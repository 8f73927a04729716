// dbgen: writes the default database template.
//   dbgen TFPLAY.ldb.dat
#include "AtomicFile.h"
#include "DataBase.h"
#include "DefaultDataBase.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    // Exactly one argument, the output path, is accepted. Any other count prints the usage line
    // and exits with status 1.
    if (argc != 2) {
        std::fprintf(stderr, "Uso: dbgen ARCHIVO\n");
        return 1;
    }
    // Any std::exception thrown while building, serialising or writing ends in the handler below
    // with status 1. The whole image is built in memory before SaveFileAtomic is called.
    try {
        TVudDataBase db;
        BuildDefaultDataBase(db);
        TWriter w;
        db.SaveImage(w);
        SaveFileAtomic(argv[1], w.Buf);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dbgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
