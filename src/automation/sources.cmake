# The automation room's files, named one by one: a new file is added here.
set(automation_sources
  automation/automation_server.cpp
  automation/automation_server.h
  automation/frame_meter.h
  automation/shown_items.h
)
