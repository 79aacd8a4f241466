#pragma once

// Every header of Qt Print Support includes this one first: a widget-free library (one
// that links custo_widget_free, cmake/house_rules.cmake) finds this instead of Qt's.
#error \
    "A widget-free library reached Qt Print Support (the chain of includes above says how): print from a library of windows, through platform/printer.h"
