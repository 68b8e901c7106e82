#pragma once
// The scales of the gauges: a straight gauge's scale draw, and the division of a face's scale.
#include "views/gauges/FaceScaleDraw.h"

#include <qwt_round_scale_draw.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>

using CGaugeScaleDraw = CFaceScaleDraw<QwtScaleDraw>;
using CDialScaleDraw = CFaceScaleDraw<QwtRoundScaleDraw>;

// The face's scale in its fixed number of equal major divisions, each of equal minor ones.
QwtScaleDiv GaugeScaleDiv(const CGaugeFace& face);
