// The image services the module can issue through DLL_VexaCallBaseFunction.
#include "services.h"

namespace tolvan {
namespace {

std::vector<ServiceInfo> image_table() {
    return {};
}

}  // namespace

const ServiceTable &image_services() {
    static const ServiceTable table(image_table());
    return table;
}

}  // namespace tolvan
