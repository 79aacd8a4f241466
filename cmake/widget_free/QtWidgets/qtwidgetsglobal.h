#pragma once

// Every header of Qt Widgets includes this one first: a widget-free library (one that
// links custo_widget_free, cmake/house_rules.cmake) finds this instead of Qt's.
#error \
    "A widget-free library reached Qt Widgets (the chain of includes above says how): keep widgets in a library of windows, or take what is needed from Qt Core or Qt Gui"
