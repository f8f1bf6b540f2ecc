// The engine without its sky as data: every year is computed (the generator of that data,
// and builds with TAVRINE_SKY_TABLES=OFF).

#include "SkyTables.h"

const SkyTableData* SkyTables()
{
    return nullptr;
}
