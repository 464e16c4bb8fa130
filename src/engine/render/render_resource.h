#pragma once

#include "engine/base/object.h"
#include "engine/render/device.h"

#include <memory>

namespace Engine {

/// What a device keeps of one resource (buffers, texture names, programs). It goes when the resource goes.
class DeviceData {
public:
    virtual ~DeviceData() = default;
};

/// The base of what a device draws from: meshes, textures, shaders and buffers. The resource holds its contents on the
/// main thread; a device copies them when it first needs them and again after every change, which `Version` counts.
class RenderResource : public Object {
public:
    /// Rises with every change of the contents.
    unsigned Version() const { return version_; }

    /// The device's copy, or null when `device` has none.
    template <class T>
    T* DeviceDataOf(const Device& device) const {
        return dataOwner_ == device.Serial() ? static_cast<T*>(data_.get()) : nullptr;
    }

    /// Replaces whatever copy another device kept.
    void SetDeviceData(const Device& device, std::unique_ptr<DeviceData> data) const {
        data_ = std::move(data);
        dataOwner_ = device.Serial();
    }

    /// Lets go of the device's copy, as the device does when it closes.
    void DropDeviceData() const {
        data_.reset();
        dataOwner_ = 0;
    }

protected:
    void Changed() { ++version_; }

    void OnDestroy() override { DropDeviceData(); }

private:
    unsigned version_ = 1;
    mutable std::unique_ptr<DeviceData> data_;
    mutable unsigned dataOwner_ = 0;
};

} // namespace Engine
