#include "appkit/GraphicsContext.h"

namespace kit {
namespace {

thread_local std::vector<Ref<GraphicsContext>> contextStack;

}  // namespace

Ref<GraphicsContext> GraphicsContext::current() { return contextStack.empty() ? nullptr : contextStack.back(); }

GraphicsContext::Scope::Scope(Ref<GraphicsContext> context) { contextStack.push_back(std::move(context)); }

GraphicsContext::Scope::~Scope() { contextStack.pop_back(); }

void GraphicsContext::saveGraphicsState() {
    savedStates_.push_back(state_);
    commands_.push_back({CommandKind::SaveState, {}, {}, {}, 0, {}, nullptr, 1});
}

void GraphicsContext::restoreGraphicsState() {
    if (!savedStates_.empty()) {
        state_ = savedStates_.back();
        savedStates_.pop_back();
    }
    commands_.push_back({CommandKind::RestoreState, {}, {}, {}, 0, {}, nullptr, 1});
}

void GraphicsContext::fillRect(const Rect& rect) {
    commands_.push_back({CommandKind::FillRect, rect, BezierPath::rect(rect), state_.fill, 0, {}, nullptr, 1});
}

void GraphicsContext::fillPath(const BezierPath& path) {
    commands_.push_back({CommandKind::FillPath, path.controlPointBounds(), path, state_.fill, 0, {}, nullptr, 1});
}

void GraphicsContext::strokePath(const BezierPath& path) {
    commands_.push_back(
        {CommandKind::StrokePath, path.controlPointBounds(), path, state_.stroke, path.lineWidth(), {}, nullptr, 1});
}

void GraphicsContext::clipPath(const BezierPath& path) {
    commands_.push_back({CommandKind::Clip, path.controlPointBounds(), path, {}, 0, {}, nullptr, 1});
}

void GraphicsContext::drawImage(const Ref<Image>& image, const Rect& rect, double opacity) {
    commands_.push_back({CommandKind::DrawImage, rect, {}, {}, 0, {}, image, opacity});
}

void GraphicsContext::drawText(const std::string& text, const Rect& rect) {
    commands_.push_back({CommandKind::DrawText, rect, {}, state_.fill, 0, text, nullptr, 1});
}

}  // namespace kit
