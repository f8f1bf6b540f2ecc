#pragma once
// What the controls ask of the view they sit in.

// Refills the grid, the week row and the information panel of the current view, if any.
void RefreshCurrentView();
