/*
 * Starts the processor with one slot pointing back to it.
 */
#include "d3d/shaders_processor.h"

namespace nurax::g::d3d {

ShadersProcessor::ShadersProcessor(Device* owner) : device(owner) { slots.push_back(ShaderSlot{owner, this, {}, {}}); }

}  // namespace nurax::g::d3d
