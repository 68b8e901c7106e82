#pragma once
// A small round lamp in one colour: the connection state's picture and the record button's
// dot, which no standard icon set has.
#include <QColor>
#include <QIcon>

QIcon LampIcon(const QColor& colour);
