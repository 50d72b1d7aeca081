// The span loops of one blend mode for AVX2 (see raster_spans.inl); empty where they are not
// built.
#define PENDARO_SPANS_AVX2 1
#include "platform/d3d8/raster_spans.inl"

#if defined(PENDARO_RASTER_AVX2)
namespace d3d8::raster {

constinit const BlendSpans kSpansOffAvx2 = avx2::MakeBlendSpans<kBlendOff>();

}  // namespace d3d8::raster
#endif
