#include "storage/Record.h"
#include <vector>
