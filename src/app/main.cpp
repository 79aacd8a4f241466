#include "platform/system.h"
#include "program.h"

int main(int argc, char** argv) {
    platform::useLargeHeapPages(argv);
    return app::RunProgram(argc, argv);
}
