#pragma once
// Icon 127: a calendar leaf with a crescent moon, drawn for each size it is shown at.

#include <QIcon>
#include <QImage>

QImage AppIconImage(int size);
QIcon AppIcon();
