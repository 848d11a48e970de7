/*
 * Pairs a standalone resource's hold on its host with a drop, and its made report with a freed
 * one; contained resources skip all of it.
 */
#include "platform/d3d9/resource_host.h"

namespace d3d9 {

HostedResource::HostedResource(ResourceHost& host, const ResourceTag& tag, bool standalone)
    : host_(host), tag_(tag), standalone_(standalone) {
    if (!standalone_) return;
    host_.Hold();
    host_.ResourceMade(tag_);
}

void HostedResource::LastPublicReleased() {
    if (standalone_) host_.ResourceReleased(*this);
}

HostedResource::~HostedResource() {
    if (!standalone_) return;
    host_.ResourceFreed(tag_);
    host_.Drop();  // may free the host: last
}

}  // namespace d3d9
