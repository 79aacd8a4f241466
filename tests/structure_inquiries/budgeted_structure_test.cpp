#include "structure_fixture.h"
