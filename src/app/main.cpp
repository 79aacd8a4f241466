/*
 * Asks for large heap pages, then hands over to RunProgram.
 */
#include "platform/large_pages.h"
#include "program.h"

int main(int argc, char** argv) {
    platform::useLargeHeapPages();
    return app::RunProgram(argc, argv);
}
