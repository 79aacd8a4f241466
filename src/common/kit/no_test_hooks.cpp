// The program's answers where the tests steer the kit (test_hooks.h): the workstation's
// clock. Linked into the program alone; the tests and the benchmarks link
// test_hooks.cpp's instead.
#include "common/kit/print_layout.h"

namespace common {

QDateTime reportNow() { return QDateTime::currentDateTime(); }

}  // namespace common
