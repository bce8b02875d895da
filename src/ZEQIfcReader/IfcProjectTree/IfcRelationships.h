#pragma once

#include "ZEQIfcReader/IfcReaderOS/Relationships/DataObjects.h"

struct IfcRoot;

namespace ifcapi {

class TIfcReader;

// Tells, by GlobalId, what is related to an entity of one IFC file. Every answer is a new tree of data objects.
//
// Nothing is thrown for a bad file or GlobalId: the result is false or empty, and with `collectErrors` the error lines
// say why. Each query replaces the lines, so an object serves one thread at a time; several may share a reader.
class IfcRelationships {
 public:
  IfcRelationships();
  // `IsOpen` tells whether the file could be loaded.
  IfcRelationships(const std::string& path, bool collectErrors);
  IfcRelationships(const std::shared_ptr<TIfcReader>& reader, bool collectErrors);
  // A copy shares the model, has no error lines and collects none.
  IfcRelationships(const IfcRelationships& other);
  IfcRelationships& operator=(const IfcRelationships& other);

  // Without `force`, a path that is open is not read again, and a reader that was handed in is not replaced.
  // On failure the earlier model stays open.
  bool LoadFromIfcFile(const std::string& path, bool force);
  // Does nothing if `IsSame(reader)` while a model is open.
  void SetIfcReader(const std::shared_ptr<TIfcReader>& reader);
  // The file name and the error lines stay.
  void Close();

  bool IsOpen() const;
  std::shared_ptr<TIfcReader> GetIfcFile() const;
  // Without its folders; empty for a reader that was handed in.
  std::string GetIfcFilename() const;
  // Whether this object has loaded that very path and holds it open.
  bool IsSame(const std::string& path) const;
  // Readers of files with equal headers are the same.
  bool IsSame(const std::shared_ptr<TIfcReader>& reader) const;

  std::list<std::string>::const_iterator ErrorBegin() const;
  std::list<std::string>::const_iterator ErrorEnd() const;
  void ClearErrors();
  void Clear();

  // What is associated with an object itself. Of a type, only the libraries are given.
  RecordList<TMaterialSelect> GetMaterialsFor(const std::string& globalId);
  RecordList<TDocumentSelect> GetDocumentationsFor(const std::string& globalId);
  RecordList<TClassificationSelect> GetClassificationsFor(const std::string& globalId);
  RecordList<TLibrarySelect> GetLibrariesFor(const std::string& globalId);

  // The definitions of an object and then of its type, those of a type, or a definition itself. Those of a type carry
  // its name as "DefinesType".
  RecordList<TPropertySetDefinition> GetPropertiesFor(const std::string& globalId);
  RecordList<TElementQuantity> GetQuantitiesFor(const std::string& globalId);
  RecordList<TPropertySet> GetPropertySetFor(const std::string& globalId);

  // All of the above, and the processes and groups that an object is assigned to.
  TIfcInverses GetInversesFor(const std::string& globalId);

 private:
  template <class Result>
  Result Query(const std::string& globalId, Result (*walk)(const IfcRoot&, std::list<std::string>*));
  void AddError(std::string line);

  std::string ifcFilename;
  std::shared_ptr<TIfcReader> ifcFile;
  bool collectErrors = false;
  std::list<std::string> errors;
  std::string loadedPath;
};

}  // namespace ifcapi
