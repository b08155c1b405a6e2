[Parameter]
Instance=(*TWPProgramInstanceKey)
Name=(*TWPProgramInstanceParameterName)
Order=(*TWPProgramInstanceParameterOrder)
Data=(*TWPProgramInstanceParameterData)
Key=(*TWPProgramInstanceParameterKey)
