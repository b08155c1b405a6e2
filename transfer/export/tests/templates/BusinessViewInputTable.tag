[BusinessViewInputTable]
View=(*BVName)
Database=(*DatabaseName)
FullName=(*TableFullName)
Owner=(*TableOwner)
Physical=(*TablePhysicalName)
