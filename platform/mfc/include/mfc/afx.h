// Everything of the class-library layer in one include.
#pragma once

#include <mfc/types.h>
#include <mfc/debug.h>
#include <mfc/CString.h>
#include <mfc/KvHooks.h>
#include <mfc/CObject.h>
#include <mfc/CException.h>
#include <mfc/CFileException.h>
#include <mfc/CArchiveException.h>
#include <mfc/CTime.h>
#include <mfc/CFile.h>
#include <mfc/CMemFile.h>
#include <mfc/CArchive.h>
#include <mfc/Arrays.h>
#include <mfc/Lists.h>
#include <mfc/Maps.h>
#include <mfc/Templates.h>
