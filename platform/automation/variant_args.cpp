/*
 * Packs integers and byte strings into one GVariant array, boxing each so both types fit.
 */
#include "platform/automation/variant_args.h"

namespace platform::automation {

GVariant* ArgsToVariantArray(const std::vector<DispArg>& args) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
    for (const auto& arg : args) {
        GVariant* value;
        if (const auto* i = std::get_if<int32_t>(&arg)) {
            value = g_variant_new_int32(*i);
        } else {
            const auto& bytes = std::get<BstrBytes>(arg);
            // Copies the bytes, so the result may outlive args; an empty BSTR becomes an empty
            // array.
            value = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
        }
        // Boxing takes over the floating reference, so value needs no unref.
        g_variant_builder_add(&builder, "v", value);
    }
    return g_variant_builder_end(&builder);
}

}  // namespace platform::automation
