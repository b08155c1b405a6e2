[ProgramInstance]
CheckPoint=(*CurrentCheckPointID++)
View=(*BVName)
Template=(*TWPProgramTemplateName)
Key=(*TWPProgramInstanceKey)
AgentSite=(*AgentSite)
Notes=(*TWPInstanceNotes)
