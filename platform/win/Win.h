#pragma once

// Everything the window layer offers, for code that uses much of it.

#include "platform/win/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowClassApi.h"
#include "platform/win/WindowData.h"
#include "platform/win/WindowLifetime.h"
#include "platform/win/WindowPlacement.h"
#include "platform/win/WindowTypes.h"
