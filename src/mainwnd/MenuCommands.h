#pragma once

#include "engine/DirInfoKind.h"
#include "engine/SortOrder.h"
#include "res/ResourceIds.h"

// The menu items that stand for one value each: the window's commands set
// the value, the menu's check marks show it.

// Sort command ids and their orders.
struct SortCommand {
    int nCommand;
    SortOrder nOrder;
};

inline constexpr SortCommand kSortCommands[] = {
    {ID_SORT_NONE, SORT_NATURAL},
    {ID_SORT_SIZE_DESC, SORT_SIZE_DESC},
    {ID_SORT_SIZE_ASC, SORT_SIZE_ASC},
    {ID_SORT_ALLOC_DESC, SORT_ALLOC_DESC},
    {ID_SORT_ALLOC_ASC, SORT_ALLOC_ASC},
    {ID_SORT_FILES_DESC, SORT_FILES_DESC},
    {ID_SORT_FILES_ASC, SORT_FILES_ASC},
    {ID_SORT_FOLDERS_DESC, SORT_FOLDERS_DESC},
    {ID_SORT_FOLDERS_ASC, SORT_FOLDERS_ASC},
    {ID_SORT_NAME_DESC, SORT_NAME_DESC},
    {ID_SORT_NAME_ASC, SORT_NAME_ASC},
};

// Allocation-unit command ids and their units.
struct UnitCommand {
    int nCommand;
    int nAllocUnit;
};

inline constexpr UnitCommand kUnitCommands[] = {
    {ID_UNIT_FILE, 0},    {ID_UNIT_CLUSTER, ALLOC_UNIT_SETTING_CLUSTER},
    {ID_UNIT_512, 512},   {ID_UNIT_1024, 1024},
    {ID_UNIT_2048, 2048}, {ID_UNIT_4096, 4096},
    {ID_UNIT_8192, 8192}, {ID_UNIT_16K, 16384},
    {ID_UNIT_32K, 32768}, {ID_UNIT_64K, 65536},
};
