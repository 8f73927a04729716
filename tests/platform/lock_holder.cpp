// Not a test: another process for the project lock's tests. Takes the lock of the folder given,
// prints what happened on one line, and keeps the lock until a line "release" or the end of its
// input; a kill (the tests' crash) leaves the lock file behind.
#include "ProjectLock.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("uso: lock_holder CARPETA\n", stderr);
        return 2;
    }
    TProjectLock lock(QString::fromLocal8Bit(argv[1]));
    const char* names[] = {"taken", "takenover", "held", "readonly", "failed"};
    const TLockResult result = lock.Take();
    std::printf("%s %lld\n", names[int(result)], static_cast<long long>(lock.Holder().Pid));
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line) && line != "release") {
    }
    lock.Release();
    return 0;
}
