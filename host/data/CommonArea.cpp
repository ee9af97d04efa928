/*
 * Holds the single process-wide common area and locale, handed out by pointer.
 */
#include "host/data/CommonArea.h"

namespace {
CmnGlobal gCmnGlobal;
CmnLocale gCmnLocale;
}  // namespace

CmnGlobal* pvGetCmnGlobal() { return &gCmnGlobal; }
CmnLocale* pvGetCmnLoc() { return &gCmnLocale; }
