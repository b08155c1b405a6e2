// Everything of the class-library layer in one include.
#pragma once

#include <mfc/types.h>
#include <mfc/CString.h>
#include <mfc/KvHooks.h>
