// The two tables a host serves, built once: the lists of every code with each facility's
// functions bound into them.
#include "tolvan/services/services.h"

namespace tolvan {
namespace {

ServiceTable bound_user_services() {
    ServiceTable t = user_service_list();
    bind_system_services(t);
    bind_screen_services(t);
    bind_text_services(t);
    bind_widget_services(t);
    bind_pointer_services(t);
    bind_memory_services(t);
    bind_console_services(t);
    bind_image_memory_services(t);
    bind_area_services(t);
    bind_dialog_services(t);
    return t;
}

ServiceTable bound_image_services() {
    ServiceTable t = image_service_list();
    bind_image_services(t);
    return t;
}

} // namespace

ServiceTables host_services() {
    static const ServiceTable user = bound_user_services();
    static const ServiceTable image = bound_image_services();
    return {&user, &image};
}

} // namespace tolvan
