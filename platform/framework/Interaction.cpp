/*
 * Keeps the one installed interaction seam in a function-local static, hands it out, and swaps in
 * replacements.
 */
#include "platform/framework/Interaction.h"

#include <stdexcept>

namespace fw {

namespace {
std::unique_ptr<Interaction>& Installed()
{
    static std::unique_ptr<Interaction> ui;
    return ui;
}
} // namespace

Interaction& Ui()
{
    auto& ui = Installed();
    // Using the seam before any install throws instead of dereferencing null.
    if (!ui)
        throw std::logic_error("no interaction seam installed");
    return *ui;
}

std::unique_ptr<Interaction> InstallInteraction(std::unique_ptr<Interaction> ui)
{
    std::swap(Installed(), ui);
    return ui;
}

} // namespace fw
