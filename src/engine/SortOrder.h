#pragma once

// The eleven orders of a folder's children.
enum SortOrder : int {
    SORT_NATURAL = 0, // the order of the scan, own-files entry first
    SORT_SIZE_DESC = 1,
    SORT_SIZE_ASC = 2,
    SORT_ALLOC_DESC = 3,
    SORT_ALLOC_ASC = 4,
    SORT_FILES_DESC = 5,
    SORT_FILES_ASC = 6,
    SORT_FOLDERS_DESC = 7,
    SORT_FOLDERS_ASC = 8,
    SORT_NAME_DESC = 9,
    SORT_NAME_ASC = 10,
};
