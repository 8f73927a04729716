#pragma once
#include "Record.h"
#include "Unknown.h"
