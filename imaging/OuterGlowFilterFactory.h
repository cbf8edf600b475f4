// Builds and caches the radial glow kernel for a radius, spread and intensity.
#pragma once
#include <cstdint>
#include "imaging/Filter.h"
#include "imaging/NeighborWeightedFilter.h"

class OuterGlowFilterFactory : public FilterFactory {
public:
    OuterGlowFilterFactory() = default;
    ~OuterGlowFilterFactory() override;
    OuterGlowFilterFactory(const OuterGlowFilterFactory&) = delete;
    OuterGlowFilterFactory& operator=(const OuterGlowFilterFactory&) = delete;

    // The cached filter, rebuilt first when missing or made for another radius.
    Filter* CreateFilter(uint32_t radius) override;
    // Deletes filter unless it is null or the cached one.
    void ReleaseFilter(Filter* filter) override;

    // Store the value and drop the cache, only when it differs from the stored one.
    void SetSpread(float spread);
    void SetIntensity(float intensity);
    float Spread() const { return FSpread; }
    float Intensity() const { return FIntensity; }

    // The (2R+1) x (2R+1) kernel for these parameters; the caller frees it.
    static IntMatrix BuildKernel(uint32_t radius, float spread, float intensity);

private:
    void DropCache();

    float FSpread = 0.0f;
    float FIntensity = 1.0f;
    NeighborWeightedFilter* FCachedFilter = nullptr;
    uint32_t FCachedRadius = 0;
};
