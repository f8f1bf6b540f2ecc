#pragma once
// The dialog templates of the program, by resource id.

#include "DialogTemplate.h"

// The template with this id; nullptr if there is none.
const DialogTemplate* DialogResource(int id);
