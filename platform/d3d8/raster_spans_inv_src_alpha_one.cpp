// The span loops of the inverse source-alpha additive blend, in a file of their own so the build
// compiles the blend modes side by side.
#include "platform/d3d8/raster_spans.inl"

namespace d3d8::raster {

constinit const BlendSpans kSpansInvSrcAlphaOne = MakeBlendSpans<kBlendInvSrcAlphaOne>();

}  // namespace d3d8::raster
