#pragma once
// What a screen reader finds in our windows, on top of Qt's own interfaces: a container lists
// only the children that are not hidden, and the labels of a CellTable as that table; a label
// reads as static text, or as a table cell or column header of its table.

// Installs the interfaces, once; every window of ours is made after it (the labels call it).
void UseAccessibleTree();
