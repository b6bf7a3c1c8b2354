#pragma once

#include "appkit/ValueTransformer.h"

// Binds "has any items" to a collection: YES when the collection is not empty, and the
// reverse YES when it is. The collection is a list of objects or of texts; a missing value
// counts as empty. Transformed values are booleans.
class VNTCollectionCountTransformer : public kit::ValueTransformer {
public:
    Value transformedValue(const Value& value) const override;
    bool allowsReverseTransformation() const override { return true; }

protected:
    Value reverse(const Value& value) const override;

private:
    static std::size_t count(const Value& value);
};
