#pragma once

// Installs the JSON serializers of the message requests (the send and the lists) in their
// classes' tables. The application installs them at launch with the rest of its request
// serializers.
void VNTInstallMessageSerializers();
