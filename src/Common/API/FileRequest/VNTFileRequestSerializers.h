#pragma once

// Installs the JSON serializer of the file request in its class's table. The application
// installs it at launch with the rest of its request serializers.
void VNTInstallFileRequestSerializers();
