// Saves one kind of file over the same path again and again, alternating its two
// versions (1, 0, 1, ...), so that a test can kill it at any moment of a save:
//   zendolyn_save_helper KIND PATH [COUNT]
// Without COUNT it saves until it is killed. It writes "s" to its output as a save
// starts and "e" once it has ended, so the test knows where the kill fell.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <QString>

#include "SaveKinds.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s KIND PATH [COUNT]\n", argv[0]);
        return 2;
    }
    const SaveKind* kind = findSaveKind(QString::fromLocal8Bit(argv[1]));
    if (!kind) {
        std::fprintf(stderr, "unknown kind %s\n", argv[1]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    const long count = argc > 3 ? std::atol(argv[3]) : -1;
    try {
        for (long i = 0; count < 0 || i < count; ++i) {
            ::write(STDOUT_FILENO, "s", 1);
            kind->save(path, int((i + 1) % 2));
            ::write(STDOUT_FILENO, "e", 1);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
