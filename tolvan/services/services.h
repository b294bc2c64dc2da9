// The services layer: each facility's file binds its service codes to the device. A host is
// built with the tables this layer gives (host_services()).
#pragma once
#include <cstdint>

#include "tolvan/core/host_system.h"

namespace tolvan {

// The user and image service tables, every facility's functions bound.
ServiceTables host_services();

// Facility bindings (each in the facility's own file).
void bind_system_services(ServiceTable &t);
void bind_screen_services(ServiceTable &t);
void bind_text_services(ServiceTable &t);
void bind_widget_services(ServiceTable &t);
void bind_pointer_services(ServiceTable &t);
void bind_memory_services(ServiceTable &t);
void bind_console_services(ServiceTable &t);
void bind_image_memory_services(ServiceTable &t);
void bind_area_services(ServiceTable &t);
void bind_dialog_services(ServiceTable &t);
void bind_image_services(ServiceTable &t); // the image engine (DLL_VexaCallBaseFunction)

} // namespace tolvan
