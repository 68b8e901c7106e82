#include "data/LogDataStage.h"

#include <tinyxml.h>

CStagedChannel::CStagedChannel() = default;
CStagedChannel::~CStagedChannel() = default;

CLogDataStage::CLogDataStage() = default;
CLogDataStage::~CLogDataStage() = default;
