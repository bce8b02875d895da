#pragma once

#include <Qostra/qostra.h>

#include <array>
#include <map>
#include <string>
#include <vector>

// What this host keeps. A real one would write to its database instead.

struct Mesh {
  std::vector<float> vertices;
  std::vector<int> triangles;
};

struct MeshUse {
  std::string uuid;
  unsigned color;
  std::array<float, 16> placement;
};

struct Node {
  std::string parent;
  std::string className;
  std::string name;
  bool isUpdate = false;
  int propertyCount = 0;
  std::vector<MeshUse> uses;
};

struct Model {
  std::map<std::string, Node> nodes;
  std::map<std::string, Mesh> meshes;
  std::vector<std::string> removed;
  std::map<std::string, std::string> attributes;
  TGeoData geoData{};
  bool hasFailed = false;
};

// The callbacks carry no pointer to the host's data, so it is global.
inline Model model;

void Add(TIfcNode* node);
void Update(TIfcNode* node);
void Remove(char** globalIds, int count);
void AddMesh(const char* uuid, const char* ownerGlobalId, TModelMesh* mesh, bool flag);
void SetAttribute(const char* key, int keyLength, const char* value, int valueLength);
void SetGeoData(TGeoData* data);
bool ShowProgress(int stage, int percent, const char* text);
