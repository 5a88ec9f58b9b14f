#include "utils/log.h"

Q_LOGGING_CATEGORY(lcConfig, "tovix.config")
Q_LOGGING_CATEGORY(lcModels, "tovix.models")
Q_LOGGING_CATEGORY(lcServices, "tovix.services")
Q_LOGGING_CATEGORY(lcProviders, "tovix.providers")
Q_LOGGING_CATEGORY(lcPlatform, "tovix.platform")
Q_LOGGING_CATEGORY(lcUtils, "tovix.utils")
Q_LOGGING_CATEGORY(lcApp, "tovix.app")
Q_LOGGING_CATEGORY(lcScreens, "tovix.screens")
Q_LOGGING_CATEGORY(lcWidgets, "tovix.widgets")
Q_LOGGING_CATEGORY(lcTheme, "tovix.theme")
Q_LOGGING_CATEGORY(lcAutomation, "tovix.automation")
