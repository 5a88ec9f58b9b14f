#include "utils/log.h"

// QtInfoMsg: a category's debug lines are off until a rule turns them on (log.h).

Q_LOGGING_CATEGORY(lcConfig, "tovix.config", QtInfoMsg)
Q_LOGGING_CATEGORY(lcModels, "tovix.models", QtInfoMsg)
Q_LOGGING_CATEGORY(lcServices, "tovix.services", QtInfoMsg)
Q_LOGGING_CATEGORY(lcProviders, "tovix.providers", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "tovix.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUtils, "tovix.utils", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "tovix.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcScreens, "tovix.screens", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWidgets, "tovix.widgets", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTheme, "tovix.theme", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAutomation, "tovix.automation", QtInfoMsg)
