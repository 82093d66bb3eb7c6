#pragma once

#include "foundation/point2.h"
