#pragma once
#include "Record.h"
