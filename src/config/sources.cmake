# The config room's files, named one by one: a new file is added here.
set(config_sources
  config/app_config.cpp
  config/app_config.h
)
