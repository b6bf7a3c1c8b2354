/*
 * Keeps a list of drawing commands in place of pixels, and a stack per thread that says which
 * context is current. Each drawing call adds a command through record, then copies in the colours
 * it uses, so later state changes leave earlier commands as they were.
 */
#include "appkit/GraphicsContext.h"

namespace kit {
namespace {

thread_local std::vector<Ref<GraphicsContext>> contextStack;

}  // namespace

Ref<GraphicsContext> GraphicsContext::current() { return contextStack.empty() ? nullptr : contextStack.back(); }

GraphicsContext::Scope::Scope(Ref<GraphicsContext> context) { contextStack.push_back(std::move(context)); }

// Pops the top entry whichever context it is, so guards must end in reverse order and on the
// thread that made them.
GraphicsContext::Scope::~Scope() { contextStack.pop_back(); }

// The reference points into the command vector and holds only until the next record, so callers
// fill it in straight away.
GraphicsContext::Command& GraphicsContext::record(CommandKind kind) {
    Command command{};
    command.kind = kind;
    command.shadow = state_.shadow;
    commands_.push_back(std::move(command));
    return commands_.back();
}

void GraphicsContext::saveGraphicsState() {
    savedStates_.push_back(state_);
    record(CommandKind::SaveState);
}

void GraphicsContext::restoreGraphicsState() {
    // A restore without a matching save leaves the state alone but is still recorded.
    if (!savedStates_.empty()) {
        state_ = savedStates_.back();
        savedStates_.pop_back();
    }
    record(CommandKind::RestoreState);
}

void GraphicsContext::fillRect(const Rect& rect) {
    auto& command = record(CommandKind::FillRect);
    command.rect = rect;
    command.path = BezierPath::rect(rect);
    command.color = state_.fill;
}

void GraphicsContext::fillPath(const BezierPath& path) {
    auto& command = record(CommandKind::FillPath);
    command.rect = path.controlPointBounds();
    command.path = path;
    command.color = state_.fill;
}

void GraphicsContext::strokePath(const BezierPath& path) {
    auto& command = record(CommandKind::StrokePath);
    command.rect = path.controlPointBounds();
    command.path = path;
    command.color = state_.stroke;
    command.lineWidth = path.lineWidth();
}

// Clipping is only recorded: the state does not change and later commands keep their full
// rectangles.
void GraphicsContext::clipPath(const BezierPath& path) {
    auto& command = record(CommandKind::Clip);
    command.rect = path.controlPointBounds();
    command.path = path;
}

void GraphicsContext::drawImage(const Ref<Image>& image, const Rect& rect, double opacity) {
    auto& command = record(CommandKind::DrawImage);
    command.rect = rect;
    command.image = image;
    command.opacity = opacity;
}

void GraphicsContext::drawText(const std::string& text, const Rect& rect) {
    auto& command = record(CommandKind::DrawText);
    command.rect = rect;
    command.color = state_.fill;
    command.text = text;
}

void GraphicsContext::drawAttributedString(const AttributedString& text, const Rect& rect) {
    auto& command = record(CommandKind::DrawAttributedText);
    // No colour is set here, since the attributed text brings its own.
    command.rect = rect;
    command.text = text.string();
    command.attributedText = text;
}

}  // namespace kit
